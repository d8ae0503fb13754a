/*
 * Checks that standard output is a pipe before resizing it; the kernel may round the size up.
 */
#include "kernel/OutputPipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ce {

bool WidenOutputPipe(std::size_t bytes) {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        return false;
    }
    return ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(bytes)) >= 0;
}

} // namespace ce
