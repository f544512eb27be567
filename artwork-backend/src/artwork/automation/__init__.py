"""Pictavia for other programs: the studio HTTP API and the MCP server."""
