import { render } from 'preact';
import { loadBridge } from './bridge/loadBridge';
import { AppShell } from './shell/AppShell';

// The bridge modules load before the first render; without them every command
// fails and listening registers nothing, and the shell falls back on its own.
void loadBridge().then((bridge) => render(<AppShell bridge={bridge} />, document.getElementById('root')!));
