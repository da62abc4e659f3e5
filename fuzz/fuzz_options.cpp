// AddressSanitizer's defaults for every target (ASAN_OPTIONS still overrides them).
//
// The sanitizer records the stack of every allocation, unwinding it by frame pointers, and
// keeps each distinct stack for the life of the process. Qt and the system libraries are built
// without frame pointers, so past their first frame the walk reads whatever the registers
// held: nearly every allocation made through Qt (a QString, a list) gets a stack never seen
// before, and the store grows by kilobytes an input, to gigabytes in a long run. Two frames,
// the allocator and its caller, are always read right; a finding is reproduced with full
// stacks by running its input with ASAN_OPTIONS=malloc_context_size=30:fast_unwind_on_malloc=0.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=2";
}
