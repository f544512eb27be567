// Drives zorbel-pictavia-mcp with the official MCP TypeScript client, the way an MCP client
// configured with the settings pane's snippet starts it: the command alone, no arguments.
//   node drive.mjs <path to zorbel-pictavia-mcp> <home folder for its gallery>
// Prints one JSON line with what it saw; any failed check exits non-zero.
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { McpError, ErrorCode } from "@modelcontextprotocol/sdk/types.js";

const [command, home] = process.argv.slice(2);
// The client passes only its default environment (HOME, PATH, USER…); HOME places the gallery.
const transport = new StdioClientTransport({ command, env: { HOME: home }, stderr: "pipe" });
let serverLog = "";
transport.stderr?.on("data", (chunk) => (serverLog += chunk));
const client = new Client({ name: "pictavia-check", version: "1.0.0" });

async function protocolError(promise) {
  try {
    await promise;
  } catch (error) {
    assert.ok(error instanceof McpError, `not a protocol error: ${error}`);
    return error.code;
  }
  assert.fail("the call succeeded");
}

const seen = {};
try {
  await client.connect(transport);
  seen.server = client.getServerVersion();
  seen.capabilities = client.getServerCapabilities();
  await client.ping();

  const { tools } = await client.listTools();
  seen.tools = tools.map((tool) => tool.name).sort();

  const cover = await client.callTool({
    name: "generate_release_artwork",
    arguments: { kind: "album", title: "Embers", artist: "Ash Choir", genre: "metal", mood: "dark",
                 size: 128, seed: 5, overlay: true },
  });
  assert.equal(cover.isError, false);
  seen.cover = cover.structuredContent;
  const link = cover.content.find((part) => part.type === "resource_link");
  assert.equal(link.uri, `pictavia://artwork/${seen.cover.id}`);

  const painted = await client.callTool({
    name: "generate_artwork", arguments: { prompt: "teal ocean waves at dawn", width: 96, height: 64 },
  });
  seen.painted = painted.structuredContent;

  const found = await client.callTool({
    name: "search_gallery", arguments: { text: "embers", tags: ["overlay"] },
  });
  seen.found = found.structuredContent.items.map((item) => item.id);

  const item = await client.callTool({ name: "get_artwork", arguments: { id: seen.painted.id, include_image: true } });
  const image = item.content.find((part) => part.type === "image");
  seen.inlineImageBytes = Buffer.from(image.data, "base64").length;

  const read = await client.readResource({ uri: `pictavia://artwork/${seen.painted.id}` });
  assert.equal(read.contents[0].blob, image.data);
  seen.resources = (await client.listResources()).resources.length;
  seen.templatesOfResources = (await client.listResourceTemplates()).resourceTemplates.map((t) => t.uriTemplate);

  const lettered = await client.callTool({
    name: "apply_text_overlay", arguments: { id: seen.painted.id, layout: "track", title: "Low Tide" },
  });
  seen.lettered = lettered.structuredContent;

  const templates = await client.callTool({ name: "list_templates", arguments: { category: "album" } });
  seen.templates = templates.structuredContent.templates.map((t) => t.id);
  const applied = await client.callTool({
    name: "apply_template", arguments: { template_id: "album-minimal", values: { genre: "techno" } },
  });
  seen.appliedPrompt = applied.structuredContent.prompt;

  seen.unknownTool = await protocolError(client.callTool({ name: "paint_everything", arguments: {} }));
  seen.badArguments = await protocolError(
    client.callTool({ name: "generate_artwork", arguments: { prompt: "x", width: -3 } }));
  seen.unknownArgument = await protocolError(
    client.callTool({ name: "search_gallery", arguments: { colour: "red" } }));
  const missing = await client.callTool({ name: "get_artwork", arguments: { id: "no-such-item" } });
  seen.missingItemIsError = missing.isError;
  seen.missingResource = await protocolError(client.readResource({ uri: "pictavia://artwork/no-such-item" }));
  seen.methodNotFound = ErrorCode.MethodNotFound;
  seen.unsupported = await protocolError(client.listPrompts());
} catch (error) {
  console.error(`${error.stack}\n--- server log ---\n${serverLog}`);
  process.exitCode = 1;
} finally {
  await client.close();
}
console.log(JSON.stringify(seen));
