import { render } from 'preact';
import { loadBridge } from './bridge/loadBridge';
import { BootScreen } from './shell/BootScreen';

// The bridge modules load before the first render, as the shell needs them.
void loadBridge().then(() => render(<BootScreen />, document.getElementById('root')!));
