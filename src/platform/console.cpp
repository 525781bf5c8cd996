#include "platform/console.h"

#include <QDebug>
#include <QString>

void printToConsole(std::string_view line)
{
    qInfo().noquote() << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}
