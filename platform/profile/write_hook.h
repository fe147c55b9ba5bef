// A hook the settings store calls after the temporary file is written and
// flushed and before it is renamed into place. Tests use it to stop a writer
// at the worst moment; it is null in normal use.
#pragma once

namespace zor {
void setProfileWriteHook(void (*hook)());
}
