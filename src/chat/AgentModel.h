#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

// The chat's agents. A session stores its agent by raw value ("palettor").
enum class StudioAgent { Palettor };

namespace StudioAgents {

QList<StudioAgent> all();
QString rawValue(StudioAgent agent);
QString displayName(StudioAgent agent);
std::optional<StudioAgent> fromRawValue(const QString &raw);

} // namespace StudioAgents

inline size_t qHash(StudioAgent agent, size_t seed = 0)
{
    return ::qHash(int(agent), seed);
}
