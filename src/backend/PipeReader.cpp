/*
 * Makes a pipe whose write end the child takes as its standard output, watches the read end with a
 * notifier, and hands out at most one scratch buffer's worth of bytes per read() call. open() must
 * run before setWatching() can enable anything. Once a read meets the end of the stream or an
 * unrecoverable error, m_atEnd stays set and the notifier stays off.
 */
#include "backend/PipeReader.h"

#include "backend/ChildPipe.h"

#include <cerrno>

#include <unistd.h>

PipeReader::PipeReader(QObject *parent)
    : QObject(parent), m_scratch(std::make_unique<char[]>(scratchSize)) { }

PipeReader::~PipeReader()
{
    // The notifier goes first, so it is never left watching a descriptor that has been closed.
    m_notifier.reset();
    closeDescriptor(m_writeEnd);
    closeDescriptor(m_readEnd);
}

int PipeReader::open()
{
    const ChildPipe pipe = ChildPipe::open(ChildPipe::Direction::FromChild);
    if (pipe.parentEnd < 0) {
        // With no pipe, read() returns empty and setWatching() never enables a notifier.
        m_atEnd = true;
        return -1;
    }
    m_readEnd = pipe.parentEnd;
    m_writeEnd = pipe.childEnd;
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    // Stays off until setWatching(true), so readyRead() is not emitted before anyone asks for it.
    m_notifier->setEnabled(false);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PipeReader::readyRead);
    return m_writeEnd;
}

void PipeReader::closeWriteEnd()
{
    closeDescriptor(m_writeEnd);
}

void PipeReader::setWatching(bool watching)
{
    if (m_notifier)
        m_notifier->setEnabled(watching && !m_atEnd);
}

QByteArray PipeReader::read()
{
    QByteArray bytes;
    while (!m_atEnd && m_readEnd >= 0) {
        const ssize_t n = ::read(m_readEnd, m_scratch.get(), scratchSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            bytes = QByteArray(m_scratch.get(), qsizetype(n));
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The end of the stream (or a read that can never succeed): a notifier left on
            // would fire for ever.
            m_atEnd = true;
            if (m_notifier)
                m_notifier->setEnabled(false);
        }
        // The loop only retries a read interrupted by a signal; every other outcome ends this call
        // after a single read.
        break;
    }
    return bytes;
}
