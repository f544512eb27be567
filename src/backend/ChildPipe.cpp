/*
 * Creates a close-on-exec pipe, sets the end the parent keeps to non-blocking, and moves the
 * child's end off descriptors 0 to 2. A failed step closes what it opened and returns both ends as
 * -1. closeDescriptor closes a descriptor and resets it to -1.
 */
#include "backend/ChildPipe.h"

#include <fcntl.h>
#include <unistd.h>

ChildPipe ChildPipe::open(Direction direction)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    int &parent = direction == Direction::ToChild ? ends[1] : ends[0];
    int &child = direction == Direction::ToChild ? ends[0] : ends[1];
    if (child <= 2) {
        const int moved = ::fcntl(child, F_DUPFD_CLOEXEC, 3);
        ::close(child);
        child = moved;
    }
    if (child < 0) {
        ::close(parent);
        return {};
    }
    ::fcntl(parent, F_SETFL, ::fcntl(parent, F_GETFL) | O_NONBLOCK);
    return { parent, child };
}

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
