#pragma once
// The page's door to the conversations kept on this device
// (history/history_store.h). Each runs on the history's own thread:
//   history_list {before: number|null, limit?}  {conversations: [{id, title,
//                       updated_at, turn_count}], next: number|null}, newest first
//   history_search {words, limit?}     [{conversation_id, turn_id, title,
//                       asked_at, question, snippet, marks: [[start, end)…]}]
//   history_open {id}                  {id, title, turns: [{id, question, answer,
//                       origin, ending, record, asked_at}]} or null
//   history_keep_turn {conversation_id: number|null, turn: {question, answer,
//                       origin, ending, record, asked_at}}  {conversation_id, turn_id}
//   history_rename {id, title}         null
//   history_delete {id}                null
//   history_clear {}                   null
//   history_export {id}                the save dialog, then {path} or null when cancelled
//   history_opened {}                  number or null
//   history_set_opened {id: number|null}  null
//   briefing_keep {record, fetched_at} null
//   briefing_kept {}                   {record, fetched_at} or null
// limit: 1 to 100, 30 when absent. A turn is at most 1 MiB as JSON.
// When the file had to be replaced by an empty one, history_list fails once
// with why and where the old file is kept.

#include <functional>

#include "bridge/bridge.h"
#include "bridge/command_registry.h"
#include "config/config_store.h"
#include "history/history_store.h"
#include "platform/files.h"
#include "platform/save_dialog.h"

namespace quorix {

struct HistoryCommandsContext {
  HistoryStore& history;
  SaveDialog& save_dialog;
  Files& files;  // writes the exported file
  TaskRunner event_loop;
  TaskRunner history_thread;
};

// What the context names must outlive the registry's use.
void add_history_commands(CommandRegistry& registry, HistoryCommandsContext context);

// On the history thread, once the store is loaded: the recent questions kept
// in the preferences become conversations, once for the history's life; then,
// on the configuration thread, the moved ones leave the preferences.
void move_recent_questions_once(HistoryStore& history, ConfigStore& store, const TaskRunner& config_thread);

// For a reset of the workspace, from any thread but the history's: clears the
// history on its thread and waits for it.
Status clear_history_and_wait(HistoryStore& history, const TaskRunner& history_thread);

}  // namespace quorix
