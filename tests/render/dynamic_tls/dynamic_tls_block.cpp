// A library with one 24-byte thread-local block, the size of llvmpipe's LLVM's: loaded with dlopen, so each
// thread's block is allocated from the heap on its first use.
extern "C" {

thread_local char dynamicTlsBlock[24];

char* touchDynamicTlsBlock() {
    dynamicTlsBlock[0] = 1;
    return dynamicTlsBlock;
}

}  // extern "C"
