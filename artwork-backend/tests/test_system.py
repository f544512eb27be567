"""Housekeeping methods."""
import os
import sys
from pathlib import Path

import pytest

from artwork.settings import default_llm_provider
from harness import ROOT, BackendProcess


def test_system_info_has_the_keys_the_app_reads(backend):
    info = backend.call("get_system_info")
    assert isinstance(info["architecture"], str) and info["architecture"]
    for key in ("ram_gb", "disk_free_gb", "disk_total_gb"):
        assert isinstance(info[key], (int, float)) and info[key] > 0


@pytest.mark.parametrize("system, machine, provider", [
    ("Darwin", "arm64", "mlx_local"),
    ("Darwin", "x86_64", "ollama"),
    ("Linux", "x86_64", "ollama"),
    ("Linux", "aarch64", "ollama"),
])
def test_the_default_chat_provider_is_one_that_can_run_there(system, machine, provider):
    assert default_llm_provider(system, machine) == provider


def test_system_info_names_the_provider_in_use_before_any_configuration(backend):
    assert backend.call("get_system_info")["llm_provider"] == default_llm_provider()


def test_mcp_status_reports_the_launcher_in_the_venv(backend):
    # scripts/setup puts it there, as `cmake --install` does for an installed backend.
    launcher = ROOT / ".venv" / "bin" / "zorbel-pictavia-mcp"
    assert backend.call("mcp_status") == {"available": True, "binary_path": str(launcher)}


def test_mcp_status_without_a_launcher_then_with_one_on_path(data_dir, tmp_path):
    # The system's interpreter has no launcher beside it, unlike the venv's.
    system_python = str(Path(sys.base_prefix) / "bin" / "python3")
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    binary = bin_dir / "zorbel-pictavia-mcp"
    binary.write_text("#!/bin/sh\n")
    binary.chmod(0o755)
    for path, expected in ((os.environ["PATH"], {"available": False}),
                           (f"{bin_dir}{os.pathsep}{os.environ['PATH']}", {"available": True,
                                                                           "binary_path": str(binary)})):
        backend = BackendProcess(data_dir, {"PATH": path}, python=system_python)
        try:
            status = backend.call("mcp_status")
            assert {k: status[k] for k in status if k != "detail"} == expected
        finally:
            backend.close()


def test_set_config_accepts_both_provider_keys_and_never_echoes_secrets(backend):
    result = backend.call("set_config", {"llm_provider": "ollama", "bfl_api_key": "bfl-secret", "theme": "dark"})
    assert result["updated"] == ["bfl_api_key", "llm_provider"] and result["ignored"] == ["theme"]
    assert "bfl-secret" not in str(result)
    assert backend.call("get_system_info")["llm_provider"] == "ollama"


def test_unload_model_answers(backend):
    assert backend.call("unload_model")["engine"] == "procedural"
