import { withoutDirectionControls } from './serviceText';

/**
 * A run of text from the service: without direction controls, in its own
 * isolated run (a <bdi> takes its direction from its first strong letter), so
 * a right-to-left title neither reorders nor is reordered by the page's words
 * around it.
 */
export function ServiceText({ text }: { text: string }) {
  return <bdi data-service-text>{withoutDirectionControls(text)}</bdi>;
}
