import { render } from 'preact';
import { BootScreen } from './shell/BootScreen';

render(<BootScreen />, document.getElementById('root')!);
