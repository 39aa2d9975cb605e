#!/usr/bin/python3
"""Socket.IO 0.9 peer of the net test tier: the 0.9 handshake and WebSocket transport.

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready.
  GET /socket.io/1/...            answers "<sid>:<heartbeat>:25:websocket"
  WS  /socket.io/1/websocket/<sid> says "1::", sends "2::" every heartbeat / 2 seconds, and:
      "1::/ep"   -> "1::/ep"            (endpoint confirmed)
      "0::/ep"   -> nothing            (endpoint left; recorded, as is "0::", the client leaving)
      "3:..."    -> echoed as it came
      "5:..."    -> echoed as it came, except the events named
                    "kick"    -> "0::<endpoint>" (the server disconnects that endpoint)
                    "silence" -> the server stops sending anything, heartbeats included
                    "ask"     -> the event "asked" with the same arguments, as an event that
                                 asks for an acknowledgement with data (id 7, "5:7+:...")
                    "beats"   -> the event "beats" whose one argument is the number of
                                 heartbeats received on this connection so far
                    "close"   -> the server closes the WebSocket (and keeps running)
                    "deaf"    -> the event "deaf" back, then the server reads nothing more: the
                                 client's disconnect and its Close frame are never answered
      "2::"      -> counted
  GET /control/ends               one line per WebSocket connection, in the order they opened:
                                  the disconnect packets it received, joined by "|", and, once
                                  it has ended, " close=" and the code of the client's Close
                                  frame (1006: it ended without one)
Runs until its standard input closes (lifetime.py).
"""
import argparse
import asyncio
import http
import json
import ssl
import uuid

import lifetime
import websockets

ARGS = None
# One record per connection: {"packets": [disconnect packets received], "close": the close code}
ENDS = []


def ends_text():
    lines = []
    for record in ENDS:
        line = "|".join(record["packets"])
        if record["close"] is not None:
            line += " close=%d" % record["close"]
        lines.append(line)
    return "\n".join(lines)


async def process_request(path, headers):
    if path.startswith("/socket.io/1/websocket/"):
        return None
    if path == "/control/ends":
        body = ends_text().encode()
        return http.HTTPStatus.OK, [("Content-Type", "text/plain"), ("Content-Length", str(len(body)))], body
    if path.startswith("/socket.io/1/"):
        sid = uuid.uuid4().hex
        body = ("%s:%d:25:websocket" % (sid, ARGS.heartbeat)).encode()
        return http.HTTPStatus.OK, [("Content-Type", "text/plain"), ("Content-Length", str(len(body)))], body
    return http.HTTPStatus.NOT_FOUND, [("Content-Length", "0")], b""


def endpoint_of(text):
    parts = text.split(":", 3)
    return parts[2] if len(parts) > 2 else ""


async def handler(websocket, path):
    state = {"silent": False, "beats": 0}
    record = {"packets": [], "close": None}
    ENDS.append(record)

    async def heartbeats():
        while True:
            await asyncio.sleep(max(ARGS.heartbeat / 2.0, 0.2))
            if not state["silent"]:
                await websocket.send("2::")

    beat = asyncio.ensure_future(heartbeats())
    try:
        await websocket.send("1::")
        async for message in websocket:
            if state["silent"]:
                continue
            kind = message[:1]
            if kind == "0":
                record["packets"].append(message)
            elif kind == "2":
                state["beats"] += 1
            elif kind == "1":
                await websocket.send("1::" + endpoint_of(message))
            elif kind == "3":
                await websocket.send(message)
            elif kind == "5":
                endpoint = endpoint_of(message)
                data = message.split(":", 3)[3] if message.count(":") >= 3 else ""
                name = ""
                try:
                    name = json.loads(data).get("name", "")
                except ValueError:
                    pass
                if name == "kick":
                    await websocket.send("0::" + endpoint)
                elif name == "silence":
                    state["silent"] = True
                elif name == "beats":
                    beats = {"name": "beats", "args": [str(state["beats"])]}
                    await websocket.send("5:::%s" % json.dumps(beats, separators=(",", ":")))
                elif name == "close":
                    await websocket.close()
                elif name == "deaf":
                    await websocket.send(message)
                    websocket.transport.pause_reading()
                elif name == "ask":
                    asked = {"name": "asked", "args": json.loads(data).get("args", [])}
                    await websocket.send("5:7+:%s:%s" % (endpoint, json.dumps(asked, separators=(",", ":"))))
                else:
                    await websocket.send(message)
    except websockets.exceptions.ConnectionClosed:
        pass
    finally:
        beat.cancel()
        await websocket.wait_closed()
        record["close"] = websocket.close_code


async def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--heartbeat", type=int, default=2)
    ARGS = parser.parse_args()
    context = None
    if ARGS.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(ARGS.tls[0], ARGS.tls[1])
    server = await websockets.serve(handler, "127.0.0.1", 0, ssl=context, process_request=process_request,
                                    ping_interval=None, max_size=16 * 1024 * 1024)
    lifetime.end_with_input()
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Future()


if __name__ == "__main__":
    asyncio.run(main())
