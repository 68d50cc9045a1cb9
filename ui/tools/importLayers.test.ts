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
    ['a view using another view folder', 'views/home/SourcesPanel.tsx', 'views/onboarding/SourceCatalog.ts', 'a view folder uses only itself'],
    ["a view folder using the views' registry", 'views/ask/AskView.tsx', 'views/props.ts', 'a view folder uses only itself'],
    ['records reaching up to the host door', 'model/config.ts', 'api/host.ts', 'model sits below api'],
    ['the bridge reaching up to api', 'bridge/index.ts', 'api/http.ts', 'bridge sits below api'],
    ['a widget drawing a view', 'widgets/SourceIcon.tsx', 'views/home/StatTile.tsx', 'widgets sits below views'],
    ['anything importing main', 'shell/AppShell.tsx', 'main.tsx', 'shell sits below main'],
    ['a view calling the bridge past api', 'views/onboarding/facilities.ts', 'bridge/index.ts', 'only api talks to the bridge'],
    ['the shell calling the bridge past api', 'shell/useTrayListeners.ts', 'bridge/index.ts', 'only api talks to the bridge'],
    ['a file outside the layers', 'lib/util.ts', 'theme/palette.ts', 'lib/util.ts sits in no layer'],
  ])('flags %s', (_, from, to, fault) => {
    expect(importFault({ from, to })).toContain(fault);
  });

  it.each([
    ['the registry loading a view', 'views/index.ts', 'views/ask/AskView.tsx'],
    ['a view using its own folder and the layers below', 'views/ask/AskView.tsx', 'views/ask/askTexts.ts'],
    ['a view using the shared records', 'views/settings/ConnectorRow.tsx', 'model/sourceCatalog.ts'],
    ['the shell rendering the views', 'shell/ViewHost.tsx', 'views/index.ts'],
    ['api using the bridge', 'api/host.ts', 'bridge/index.ts'],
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
      { from: 'shell/b.ts', to: 'api/c.ts' },
      { from: 'api/c.ts', to: 'shell/a.ts' },
      { from: 'api/c.ts', to: 'api/d.ts' },
      { from: 'api/d.ts', to: 'theme/e.ts' },
      { from: 'theme/f.ts', to: 'theme/f.ts' },
    ];
    expect(importCycles(edges)).toEqual([['api/c.ts', 'shell/a.ts', 'shell/b.ts'], ['theme/f.ts']]);
    expect(importCycles(edges.slice(1))).toEqual([['theme/f.ts']]);
  });
});
