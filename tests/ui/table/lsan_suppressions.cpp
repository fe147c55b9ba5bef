// LeakSanitizer: fontconfig keeps its configuration and font patterns (held
// through Cairo's font caches) until the process ends; they are not leaks of
// the table.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
