"""Checks tool arguments against the JSON Schema a tool publishes, so what a
client is told and what the server accepts cannot drift apart.

Covers the part of JSON Schema the tools use: object (properties, required,
additionalProperties: false), string (minLength, maxLength, enum), integer and
number (minimum, maximum), boolean, array (items, maxItems). A null argument
reads as absent, as everywhere in this backend.
"""
import math

from ..protocol import invalid_params


def check_arguments(schema, arguments):
    if not isinstance(arguments, dict):
        raise invalid_params("arguments", "must be an object")
    properties = schema.get("properties", {})
    if schema.get("additionalProperties") is False:
        for name in arguments:
            if name not in properties:
                known = ", ".join(properties) or "none"
                raise invalid_params(name, f"is not an argument of this tool (its arguments: {known})")
    for name, value in arguments.items():
        if value is not None and name in properties:
            _check(properties[name], value, name)
    for name in schema.get("required", ()):
        if arguments.get(name) is None:
            raise invalid_params(name, "is required")


def _check(schema, value, name):
    kind = schema.get("type")
    if kind == "string":
        if not isinstance(value, str):
            raise invalid_params(name, "must be a string")
        if len(value) < schema.get("minLength", 0):
            raise invalid_params(name, "must not be empty")
        if "maxLength" in schema and len(value) > schema["maxLength"]:
            raise invalid_params(name, f"must be at most {schema['maxLength']} characters long")
    elif kind in ("integer", "number"):
        number = isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)
        if not number or (kind == "integer" and value != int(value)):
            raise invalid_params(name, f"must be {'an integer' if kind == 'integer' else 'a number'}")
        if "minimum" in schema and value < schema["minimum"]:
            raise invalid_params(name, f"must be at least {schema['minimum']}")
        if "maximum" in schema and value > schema["maximum"]:
            raise invalid_params(name, f"must be at most {schema['maximum']}")
    elif kind == "boolean":
        if not isinstance(value, bool):
            raise invalid_params(name, "must be true or false")
    elif kind == "array":
        if not isinstance(value, list):
            raise invalid_params(name, "must be an array")
        if "maxItems" in schema and len(value) > schema["maxItems"]:
            raise invalid_params(name, f"must have at most {schema['maxItems']} entries")
        for entry in value:
            _check(schema.get("items", {}), entry, name)
    elif kind == "object":
        if not isinstance(value, dict):
            raise invalid_params(name, "must be an object")
        values = schema.get("additionalProperties")
        if isinstance(values, dict):
            for entry in value.values():
                _check(values, entry, name)
    if "enum" in schema and value not in schema["enum"]:
        raise invalid_params(name, f"must be one of {', '.join(map(str, schema['enum']))}")
