/*
 * Maps each StudioAgent to its stored raw value and its on-screen name. fromRawValue searches
 * all(), so an agent left out of all() could never be read back from its raw value.
 */
#include "chat/AgentModel.h"

namespace StudioAgents {

QList<StudioAgent> all()
{
    return { StudioAgent::Palettor };
}

QString rawValue(StudioAgent agent)
{
    switch (agent) {
    case StudioAgent::Palettor:
        return QStringLiteral("palettor");
    }
    return {};
}

QString displayName(StudioAgent agent)
{
    switch (agent) {
    case StudioAgent::Palettor:
        return QStringLiteral("The Palettor");
    }
    return {};
}

std::optional<StudioAgent> fromRawValue(const QString &raw)
{
    for (StudioAgent agent : all()) {
        if (rawValue(agent) == raw)
            return agent;
    }
    return std::nullopt;
}

} // namespace StudioAgents
