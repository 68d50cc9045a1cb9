// The seven views, by the names the shell renders them under. Each later view
// replaces its placeholder here and keeps the props of ./props.
export {
  AskView,
  BriefingView,
  BuildMemoryView,
  HomeView,
  ModeChooserView,
  SettingsView,
  SourcesView,
} from './placeholders';
