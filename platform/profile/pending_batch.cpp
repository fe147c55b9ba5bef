// Changes of open settings batches and this thread's open batches (see
// pending_batch.h).
#include "pending_batch.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "zor/iexception.h"

namespace zor {
namespace {
// Lists the batches open on this thread and replays their recorded changes onto parsed documents.
// The list holds plain pointers and owns nothing, so a batch must be closed, on the thread that
// opened it, before it is destroyed.
thread_local std::vector<PendingBatch*> openBatches;
}  // namespace

bool IniChange::applyTo(IniDocument& doc) const {
  switch (kind) {
    case Set:
      // An equal value counts as no change, which spares a rewrite. A missing key differs even
      // from an empty value.
      if (doc.value(app, key) == value) return false;
      doc.setValue(app, key, value);
      return true;
    case RemoveKey:
      return doc.removeKey(app, key);
    case RemoveApplication:
      return doc.removeApplication(app);
  }
  return false;
}

std::string settingsFileIdentity(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // "/a/./b/../c.ini" becomes "/a/c.ini"; links are not resolved. On an error the path is
  // normalised as given.
  return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

bool threadHasPendingBatch() { return !openBatches.empty(); }

PendingBatch* pendingBatchOf(const std::string& fileIdentity) {
  for (PendingBatch* batch : openBatches)
    if (batch->fileIdentity == fileIdentity) return batch;
  return nullptr;
}

void openPendingBatch(PendingBatch* batch) {
  if (pendingBatchOf(batch->fileIdentity))
    throw IException(("a settings batch is already open on " + batch->fileIdentity).c_str(), EBUSY,
                     "IInvalidRequest");
  openBatches.push_back(batch);
}

void closePendingBatch(PendingBatch* batch) { std::erase(openBatches, batch); }

}  // namespace zor
