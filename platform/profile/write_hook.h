// A hook the settings store calls after the temporary file is written and
// flushed and before it is renamed into place. Tests use it to stop a writer
// at the worst moment; it is null in normal use. Exported (not a public
// header) so that the tests reach the library's own hook.
#pragma once

namespace zor {
[[gnu::visibility("default")]] void setProfileWriteHook(void (*hook)());
}
