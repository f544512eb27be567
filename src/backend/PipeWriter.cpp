/*
 * Queues bytes in a backlog whose sent prefix is skipped by m_backlogStart, writes what the pipe
 * accepts, and enables the write notifier only while bytes remain, so flush() runs again when room
 * appears. A write error marks the writer broken, drops the backlog and emits failed(); every
 * later write() fails with EPIPE.
 */
#include "backend/PipeWriter.h"

#include "backend/ChildPipe.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

PipeWriter::PipeWriter(QObject *parent) : QObject(parent) { }

PipeWriter::~PipeWriter()
{
    closeReadEnd();
    close();
}

int PipeWriter::open()
{
    const ChildPipe pipe = ChildPipe::open(ChildPipe::Direction::ToChild);
    if (pipe.parentEnd < 0)
        return -1;
    m_readEnd = pipe.childEnd;
    m_writeEnd = pipe.parentEnd;
    m_notifier = std::make_unique<QSocketNotifier>(m_writeEnd, QSocketNotifier::Write);
    m_notifier->setEnabled(false);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PipeWriter::flush);
    return m_readEnd;
}

void PipeWriter::closeReadEnd()
{
    closeDescriptor(m_readEnd);
}

void PipeWriter::close()
{
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    closeDescriptor(m_writeEnd);
    m_backlog.clear();
    m_backlogStart = 0;
}

void PipeWriter::write(const QByteArray &bytes)
{
    if (m_broken || m_writeEnd < 0) {
        fail(EPIPE);
        return;
    }
    // A fully sent backlog is replaced rather than appended to, so it never grows with bytes
    // already sent.
    if (m_backlogStart == m_backlog.size()) {
        m_backlog = bytes;
        m_backlogStart = 0;
    } else {
        m_backlog.append(bytes);
    }
    flush();
}

void PipeWriter::flush()
{
    qint64 written = 0;
    while (m_backlogStart < m_backlog.size()) {
        const ssize_t n = ::write(
            m_writeEnd, m_backlog.constData() + m_backlogStart, size_t(m_backlog.size() - m_backlogStart));
        if (n < 0 && errno == EINTR)
            continue;
        // The pipe is full: stop here and let the notifier call flush() when it has room.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0) {
            const int error = errno;
            // Bytes that did go out are reported before the failure.
            if (written)
                emit bytesWritten(written);
            fail(error);
            return;
        }
        // For example, 100 bytes queued and a write taking 64 leaves the offset at 64; the next
        // pass writes the remaining 36 or stops on EAGAIN.
        m_backlogStart += n;
        written += n;
    }
    const bool waiting = m_backlogStart < m_backlog.size();
    if (!waiting) {
        m_backlog.clear();
        m_backlogStart = 0;
    }
    if (m_notifier && m_notifier->isEnabled() != waiting)
        m_notifier->setEnabled(waiting);
    // Emitted last, once the backlog and notifier are settled, so a handler that writes again sees
    // a consistent state.
    if (written)
        emit bytesWritten(written);
}

void PipeWriter::fail(int error)
{
    m_broken = true;
    m_backlog.clear();
    m_backlogStart = 0;
    if (m_notifier)
        m_notifier->setEnabled(false);
    emit failed(QString::fromLocal8Bit(std::strerror(error)));
}
