// Copying an answer: the text it goes to the clipboard as; the copy itself
// is widgets/copyText, which Settings' report uses too.

import type { AskAnswer } from '../../services/readers';
import { withoutDirectionControls } from '../../widgets/serviceText';
import { answererName } from './askTexts';
import type { Texts } from '../../texts/texts';

/**
 * The answer as text: its words as they came (Markdown stays Markdown, so it
 * pastes into a note or a chat the way it was written), then what it was
 * drawn from, one title a line. A provider's answer cites nothing, so it says who wrote it
 * instead: pasted elsewhere, it must not pass for the company's knowledge.
 * All of it, however much the card shows, and without the direction
 * controls the card drops too.
 */
export function answerClipText(answer: AskAnswer, T: Texts): string {
  if (answer.origin === 'provider') {
    return `${withoutDirectionControls(answer.answer)}\n\n${T.t('ask.copy.answeredBy', { name: answererName(answer.answeredBy, T) })}`;
  }
  if (answer.sources.length === 0) return withoutDirectionControls(answer.answer);
  return withoutDirectionControls([answer.answer, '', T.t('ask.copy.drawnFrom'), ...answer.sources.map((source) => source.title)].join('\n'));
}

export { copyText, SelectionCopyChars, type ClipboardPlaces } from '../../widgets/copyText';
