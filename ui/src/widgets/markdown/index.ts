export { LinkOpener } from './linkOpener';
export { MarkdownText, type MarkdownTextProps } from './MarkdownText';
