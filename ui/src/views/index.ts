// The seven views, by the names the shell renders them under. Each view
// replaces its placeholder on its own line here and keeps the props of ./props.
export { ModeChooserView } from './placeholders';
export { SourcesView } from './placeholders';
export { BuildMemoryView } from './placeholders';
export { AskView } from './placeholders';
export { BriefingView } from './placeholders';
export { HomeView } from './placeholders';
export { SettingsView } from './placeholders';
