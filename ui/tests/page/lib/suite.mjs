// The set-up every page-test file shares: Debian's Chromium, the built
// document on loopback and the fake memory service, started before the first
// case and stopped after the last; each case's documents are closed and the
// service reset after it. Read the fields inside the cases.
import { after, afterEach, before } from 'node:test';
import { startFakeMemoryService } from '../../../../tests/fixtures/fake-memory-service/server.mjs';
import { launchChromium } from './browser.mjs';
import { startDocumentServer } from './documentServer.mjs';

export function sharedPageSuite() {
  const shared = { browser: null, documentServer: null, service: null, opened: [] };
  before(async () => {
    [shared.browser, shared.documentServer, shared.service] = await Promise.all([
      launchChromium(),
      startDocumentServer(),
      startFakeMemoryService({ port: 0 }),
    ]);
  });
  after(async () => {
    await Promise.all([shared.browser?.close(), shared.documentServer?.close(), shared.service?.close()]);
  });
  afterEach(async () => {
    await Promise.all(shared.opened.splice(0).map((document) => document.close()));
    shared.service.control.reset();
  });
  return shared;
}
