#pragma once

#include "Terminal/TerminalSink.h"

#include <QList>
#include <QSize>

// A terminal sink that keeps what the terminal sent, for tests.
class RecordingSink : public TerminalSink
{
public:
    void writeInput(const QByteArray &bytes) override { input += bytes; }
    void resizeTerminal(int rows, int columns) override { sizes.append(QSize(columns, rows)); }
    QByteArray takeInput()
    {
        QByteArray out;
        out.swap(input);
        return out;
    }

    QByteArray input;
    QList<QSize> sizes;
};
