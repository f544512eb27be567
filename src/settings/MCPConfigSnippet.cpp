/*
 * Builds the MCP client configuration as seven fixed lines, using the placeholder command when no
 * binary path is known. The command goes through JSONValue's encoder, so it arrives quoted and
 * escaped.
 */
#include "settings/MCPConfigSnippet.h"

#include "backend/JSONValue.h"

#include <QStringList>

namespace MCPConfigSnippet {

QString text(const std::optional<QString> &binaryPath)
{
    const QString command = binaryPath.value_or(QString::fromLatin1(placeholderCommand));
    const QString quoted = QString::fromUtf8(JSONValue(command).encode());
    return QStringList{
        QStringLiteral("{"),
        QStringLiteral("  \"mcpServers\": {"),
        QStringLiteral("    \"artwork\": {"),
        QStringLiteral("      \"command\": ") + quoted,
        QStringLiteral("    }"),
        QStringLiteral("  }"),
        QStringLiteral("}"),
    }
        .join(u'\n');
}

} // namespace MCPConfigSnippet
