"""Benchmarks of the reference backend's studio HTTP API, beside the same work over JSON-RPC.

    artwork-backend/.venv/bin/python bench/backend/bench_http.py [--health 3000] [--images 20] [--size 512]

Measures:
  1. GET /health round trips per second, on one kept-alive connection and with a new
     connection each time;
  2. POST /studio/track-artwork against generate_image over the backend's pipes, with the
     same prompt, seed and size (so the same pixels are painted), taken in turns: round trips,
     the generation_time each reports, and what the HTTP layer adds.
"""
import argparse
import http.client
import json
import socket
import statistics
import tempfile
import time
from pathlib import Path

from bench_backend import backend_child, ms, summary


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_health(port):
    for _ in range(200):
        try:
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
            connection.request("GET", "/health")
            if connection.getresponse().status == 200:
                return
        except OSError:
            time.sleep(0.05)
    raise SystemExit("the HTTP API did not come up")


def timed_get(connection):
    start = time.perf_counter()
    connection.request("GET", "/health")
    response = connection.getresponse()
    response.read()
    elapsed = time.perf_counter() - start
    assert response.status == 200
    return elapsed


def timed_post(connection, path, body):
    data = json.dumps(body).encode()
    start = time.perf_counter()
    connection.request("POST", path, data, {"Content-Type": "application/json"})
    response = connection.getresponse()
    reply = json.loads(response.read())
    elapsed = time.perf_counter() - start
    if response.status != 200:
        raise SystemExit(f"{path} failed: {reply}")
    return elapsed, reply


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--health", type=int, default=3000)
    parser.add_argument("--images", type=int, default=20)
    parser.add_argument("--size", type=int, default=512)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        data = Path(tmp) / "data"
        data.mkdir()
        port = free_port()
        backend = backend_child(data, ARTWORK_HTTP_PORT=str(port))
        wait_for_health(port)

        print(f"1. GET /health, {args.health} requests")
        kept = http.client.HTTPConnection("127.0.0.1", port)
        for _ in range(200):  # warm up
            timed_get(kept)
        samples = [timed_get(kept) for _ in range(args.health)]
        print(f"   one kept-alive connection: {len(samples) / sum(samples):,.0f} round trips/s; {summary(samples)}")
        fresh = []
        for _ in range(args.health // 3):
            connection = http.client.HTTPConnection("127.0.0.1", port)
            fresh.append(timed_get(connection))
            connection.close()
        print(f"   a new connection each:     {len(fresh) / sum(fresh):,.0f} round trips/s; {summary(fresh)}")

        print(f"2. {args.size} x {args.size} track artwork, {args.images} of each, taken in turns")
        http_trips, rpc_trips, http_gen, rpc_gen, added = [], [], [], [], []
        for seed in range(args.images):
            trip, item = timed_post(kept, "/studio/track-artwork",
                                    {"title": "Midnight Drive", "artist": "Neon Tides", "genre": "synthwave",
                                     "mood": "nostalgic", "size": args.size, "seed": seed})
            rpc_trip, made = backend.timed("generate_image", {"prompt": item["prompt"], "width": args.size,
                                                              "height": args.size, "seed": seed})
            http_trips.append(trip)
            rpc_trips.append(rpc_trip)
            http_gen.append(item["generation_time"])
            rpc_gen.append(made["generation_time"])
            added.append(trip - rpc_trip)
        print(f"   POST /studio/track-artwork: {summary(http_trips)}")
        print(f"   generate_image (JSON-RPC):  {summary(rpc_trips)}")
        print(f"   generation_time reported:   HTTP median {ms(statistics.median(http_gen))}, "
              f"JSON-RPC median {ms(statistics.median(rpc_gen))}")
        print(f"   round trip beyond generation_time: HTTP median "
              f"{ms(statistics.median(t - g for t, g in zip(http_trips, http_gen)))}, JSON-RPC median "
              f"{ms(statistics.median(t - g for t, g in zip(rpc_trips, rpc_gen)))}")
        print(f"   HTTP minus JSON-RPC, same picture: median {ms(statistics.median(added))}; "
              f"ratio of medians {statistics.median(http_trips) / statistics.median(rpc_trips):.3f}")
        kept.close()
        backend.close()


if __name__ == "__main__":
    main()
