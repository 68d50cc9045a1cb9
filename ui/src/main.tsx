import { render } from 'preact';
import { AppShell } from './shell/AppShell';
import { pageStillness } from './theme/stillness';
import { preloadViews } from './views';

// The shell reaches the host through host/door.ts, whose bridge is part of this
// first script; without a host every call fails with a reason and the shell
// falls back on its own.
pageStillness();
preloadViews();
render(<AppShell />, document.getElementById('root')!);
