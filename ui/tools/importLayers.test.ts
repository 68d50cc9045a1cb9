import { describe, expect, it } from 'vitest';
import { importCycles, importFault, importFaults, layerOf, readImportGraph } from './importLayers.mjs';

describe("the page's imports", () => {
  const { files, edges } = readImportGraph();

  it('are read from every file of ui/src, each in a layer', () => {
    expect(files).toContain('main.tsx');
    expect(edges).toContainEqual({ from: 'main.tsx', to: 'shell/AppShell.tsx' });
    expect(files.filter((file) => layerOf(file) === undefined)).toEqual([]);
  });

  it('point down only, and each view folder stands alone', () => {
    expect(importFaults(edges)).toEqual([]);
  });

  it('form no cycle', () => {
    expect(importCycles(edges)).toEqual([]);
  });
});

describe('importFault', () => {
  it.each([
    ['a view reading the shell', 'views/settings/settingsForm.ts', 'shell/types.ts', 'views sits below shell'],
    ['a view test rendering the shell', 'views/ask/briefingHandOff.test.tsx', 'shell/ViewHost.tsx', 'views sits below shell'],
    ['a view using another view folder', 'views/home/SourcesPanel.tsx', 'views/sources/SourceCard.tsx', 'a view folder uses only itself'],
    ['the shared room using a view folder', 'views/shared/connectorState.ts', 'views/settings/settingsForm.ts', 'a view folder uses only itself'],
    ["a view folder using the views' registry", 'views/ask/AskView.tsx', 'views/props.ts', 'a view folder uses only itself'],
    ['records reaching up to the host door', 'model/config.ts', 'host/door.ts', 'model sits below host'],
    ['a formatter reaching up to the readers', 'format/briefingKey.ts', 'services/readers.ts', 'format sits below services'],
    ['the host door reaching up to the service requests', 'host/door.ts', 'services/http.ts', 'host sits below services'],
    ['the bridge reaching up to the host door', 'bridge/index.ts', 'host/door.ts', 'bridge sits below host'],
    ['a widget drawing a view', 'widgets/SourceIcon.tsx', 'views/home/StatTile.tsx', 'widgets sits below views'],
    ['anything importing main', 'shell/AppShell.tsx', 'main.tsx', 'shell sits below main'],
    ['a view calling the bridge past the door', 'views/sources/facilities.ts', 'bridge/index.ts', 'only host/door.ts talks to the bridge'],
    ['a service request calling the bridge past the door', 'services/http.ts', 'bridge/index.ts', 'only host/door.ts talks to the bridge'],
    ['the rest of the host room calling the bridge past the door', 'host/preferences.ts', 'bridge/index.ts', 'only host/door.ts talks to the bridge'],
    ['the shell calling the bridge past the door', 'shell/useTrayListeners.ts', 'bridge/index.ts', 'only host/door.ts talks to the bridge'],
    ['a file outside the layers', 'lib/util.ts', 'theme/palette.ts', 'lib/util.ts sits in no layer'],
  ])('flags %s', (_, from, to, fault) => {
    expect(importFault({ from, to })).toContain(fault);
  });

  it.each([
    ['the registry loading a view', 'views/index.ts', 'views/ask/AskView.tsx'],
    ['a view using its own folder and the layers below', 'views/ask/AskView.tsx', 'views/ask/askTexts.ts'],
    ['a view using the shared records', 'views/settings/SourceRow.tsx', 'model/sourceCatalog.ts'],
    ['a view using the logic views share', 'views/settings/SourceRow.tsx', 'views/shared/folderCount.ts'],
    ['the service requests using the host door', 'services/http.ts', 'host/door.ts'],
    ['the readers using a formatter', 'services/readers.ts', 'format/percent.ts'],
    ['the shell rendering the views', 'shell/ViewHost.tsx', 'views/index.ts'],
    ['the host door using the bridge', 'host/door.ts', 'bridge/index.ts'],
    ['a shell test reaching the bridge', 'shell/AppShell.test.tsx', 'bridge/index.ts'],
    ['a widget styled by the theme', 'widgets/Spinner.tsx', 'theme/palette.ts'],
    ['main starting the shell', 'main.tsx', 'shell/AppShell.tsx'],
  ])('allows %s', (_, from, to) => {
    expect(importFault({ from, to })).toBeNull();
  });
});

describe('importCycles', () => {
  it('finds each cycle, across layers and of one file alone, and nothing in a chain', () => {
    const edges = [
      { from: 'shell/a.ts', to: 'shell/b.ts' },
      { from: 'shell/b.ts', to: 'host/c.ts' },
      { from: 'host/c.ts', to: 'shell/a.ts' },
      { from: 'host/c.ts', to: 'host/d.ts' },
      { from: 'host/d.ts', to: 'theme/e.ts' },
      { from: 'theme/f.ts', to: 'theme/f.ts' },
    ];
    expect(importCycles(edges)).toEqual([['host/c.ts', 'shell/a.ts', 'shell/b.ts'], ['theme/f.ts']]);
    expect(importCycles(edges.slice(1))).toEqual([['theme/f.ts']]);
  });
});
