#pragma once

#include <QString>

#include <optional>

// The client configuration an MCP client (an AI agent) needs to start the backend's MCP server:
// seven lines of JSON naming the server "artwork" and its command. The command is written as a
// JSON string, so any path (quotes, backslashes) stays valid JSON.
namespace MCPConfigSnippet {

inline constexpr const char *placeholderCommand = "/path/to/.venv/bin/zorbel-pictavia-mcp";

QString text(const std::optional<QString> &binaryPath);

} // namespace MCPConfigSnippet
