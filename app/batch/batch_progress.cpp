/*
 * Writes the batch's progress to standard error. update() redraws a bar in place, with a carriage
 * return and an erase to the end of the line, but only on a terminal and at most every 100 ms.
 * print() and finish() first erase a shown bar, so their lines stand alone.
 */
#include "app/batch/batch_progress.h"

#include <cmath>
#include <cstdio>

namespace monit12 {

namespace {

constexpr int kBarWidth = 20;

void write(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

namespace detail {

QString progressText(int done, int total, double elapsedSeconds)
{
    // The number of filled cells is computed in 64 bits so that done times 20 cannot overflow: 450
    // of 1000 fills 450*20/1000 = 9 cells. A total of zero shows a full bar.
    const int filled = total > 0 ? int(qint64(done) * kBarWidth / total) : kBarWidth;
    QString text = QLatin1Char('[') + QString(filled, QLatin1Char('#'))
        + QString(kBarWidth - filled, QLatin1Char('.')) + QLatin1Char(']');
    const int digits = int(QString::number(total).size());
    text += QStringLiteral("  %1/%2").arg(done, digits).arg(total);
    if (done == 0 || elapsedSeconds <= 0)
        return text;
    const double rate = done / elapsedSeconds;
    // The time left comes from the average rate so far: 450 files done in 2 s is 225/s, so the 550
    // left take lround(2.44) = 2 s, printed as 0:02.
    const int left = int(std::lround((total - done) / rate));
    text += QStringLiteral("  %1/s  mancano %2:%3")
                .arg(rate, 7, 'f', 1)
                .arg(left / 60)
                .arg(left % 60, 2, 10, QLatin1Char('0'));
    return text;
}

QString finalText(int statements, int errors)
{
    return QStringLiteral("%1 prospetti, %2 errori").arg(statements).arg(errors);
}

} // namespace detail

BatchProgress::BatchProgress(bool terminal)
    : m_terminal(terminal)
    , m_start(std::chrono::steady_clock::now())
{
}

void BatchProgress::update(int done, int total, bool force)
{
    if (!m_terminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw, and any forced one, ignores the 100 ms limit.
    if (!force && m_barShown && now - m_lastDrawn < std::chrono::milliseconds(100))
        return;
    m_lastDrawn = now;
    const double elapsed = std::chrono::duration<double>(now - m_start).count();
    write(QLatin1Char('\r') + detail::progressText(done, total, elapsed) + QLatin1String("\x1b[K"));
    m_barShown = true;
}

void BatchProgress::print(const QString &line)
{
    clearBar();
    write(line + QLatin1Char('\n'));
}

void BatchProgress::finish(int statements, int errors)
{
    print(detail::finalText(statements, errors));
}

void BatchProgress::clearBar()
{
    if (m_barShown)
        write(QStringLiteral("\r\x1b[K"));
    m_barShown = false;
}

} // namespace monit12
