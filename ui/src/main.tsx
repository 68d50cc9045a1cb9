import { render } from 'preact';
import { AppShell } from './shell/AppShell';

// The shell reaches the host through src/api/host.ts, which loads the bridge
// modules on its first call; without a host every call fails with a reason
// and the shell falls back on its own.
render(<AppShell />, document.getElementById('root')!);
