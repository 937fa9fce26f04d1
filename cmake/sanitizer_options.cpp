// Linked into every sanitized program. The sanitizer runtime refuses to start when another
// library is loaded before it, and faketime's, which the clock tests preload, always is; the
// two work together. (The runtime linked in statically instead deadlocks with faketime in
// glib's start-up.)
extern "C" const char* __asan_default_options() {
    return "verify_asan_link_order=0";
}
