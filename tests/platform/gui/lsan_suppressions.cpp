// LeakSanitizer: fontconfig keeps its configuration and font patterns (held
// through Cairo's font caches) until the process ends; GLib, GObject, GDK,
// GTK, Pango and the accessibility bridge (D-Bus) keep their type system,
// settings, display and font maps for the life of the process (GTK has no
// way to close them). None of these are leaks of the window layer.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgdk-3.so\n"
         "leak:libgtk-3.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libwayland-client.so\n"
         "leak:libxkbcommon.so\n"
         "leak:libatk-bridge-2.0.so\n"
         "leak:libdbus-1.so\n";
}
