// The changes of an open ProfileBatch and the batches the calling thread has
// open. A batch belongs to the thread that opened it: only that thread's
// stores on the same file read and write it. Internal to the settings store.
#pragma once

#include <string>
#include <vector>

#include "ini_document.h"

namespace zor {

// One write or delete, kept to be applied again to the file's content of the
// moment the batch is written.
struct IniChange {
  enum Kind { Set, RemoveKey, RemoveApplication };
  Kind kind;
  std::string app;
  std::string key;
  std::string value;

  // Whether the document changed.
  bool applyTo(IniDocument& doc) const;
};

struct PendingBatch {
  std::string fileIdentity;
  IniDocument view;  // the file as read when the batch opened, with the changes applied
  std::vector<IniChange> changes;
};

// The absolute, lexically normal form of a settings file's path, so that two
// spellings of one path find the same batch.
std::string settingsFileIdentity(const std::string& path);

bool threadHasPendingBatch();
// This thread's open batch on the file, or null.
PendingBatch* pendingBatchOf(const std::string& fileIdentity);
// Raises EBUSY when this thread already has a batch open on the file.
void openPendingBatch(PendingBatch* batch);
void closePendingBatch(PendingBatch* batch);

}  // namespace zor
