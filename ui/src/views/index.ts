// The seven views, by the names the shell renders them under. Each view
// replaces its placeholder on its own line here and keeps the props of ./props.
export { ModeChooserView } from './onboarding/ModeChooserView';
export { SourcesView } from './onboarding/SourcesView';
export { BuildMemoryView } from './onboarding/BuildMemoryView';
export { AskView } from './ask/AskView';
export { BriefingView } from './briefing/BriefingView';
export { HomeView } from './home/HomeView';
export { SettingsView } from './settings/SettingsView';
