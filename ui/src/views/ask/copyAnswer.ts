// Copying an answer: the text it goes to the clipboard as; the copy itself
// is widgets/copyText, which Settings' report uses too.

import type { AskAnswer } from '../../services/readers';
import { withoutDirectionControls } from '../../widgets/serviceText';
import { answererName } from './askTexts';

/**
 * The answer as text: its words as they came (Markdown stays Markdown, so it
 * pastes into a note or a chat the way it was written), then what it was
 * drawn from, one title a line. A provider's answer cites nothing, so it says who wrote it
 * instead: pasted elsewhere, it must not pass for the company's knowledge.
 * All of it, however much the card shows, and without the direction
 * controls the card drops too.
 */
export function answerClipText(answer: AskAnswer): string {
  if (answer.origin === 'provider') {
    return `${withoutDirectionControls(answer.answer)}\n\nAnswered by ${answererName(answer.answeredBy)}, not drawn from the company's memory.`;
  }
  if (answer.sources.length === 0) return withoutDirectionControls(answer.answer);
  return withoutDirectionControls([answer.answer, '', 'Drawn from:', ...answer.sources.map((source) => source.title)].join('\n'));
}

export { copyText, SelectionCopyChars, type ClipboardPlaces } from '../../widgets/copyText';
