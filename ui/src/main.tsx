import { render } from 'preact';
import { askBootAnswers, bootAnswersWithin } from './host/bootAnswers';
import { AppShell } from './shell/AppShell';
import { pageStillness } from './theme/stillness';
import { preloadViews } from './views';

// How long the first render waits for the host's start-up answers, so that
// the first frame is the view itself. A stalled keyring or disk must not
// hold the window blank: past this the boot screen shows and the shell takes
// the answers when they come.
const BootWaitMs = 300;

// The shell reaches the host through host/door.ts, whose bridge is part of this
// first script; without a host every call fails with a reason and the shell
// falls back on its own.
pageStillness();
preloadViews();
askBootAnswers();
void bootAnswersWithin(BootWaitMs).then((boot) => render(<AppShell boot={boot} />, document.getElementById('root')!));
