#pragma once

#include <QString>
#include <QUuid>

// The short form of a task id used in messages to agents and in command
// arguments: the first six characters of the lower-case id.
QString shortTaskId(const QUuid &id);
