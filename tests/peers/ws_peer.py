#!/usr/bin/python3
"""WebSocket peer of the net test tier (python3-websockets, run with /usr/bin/python3).

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. By path:
  /echo          echoes every message, text as text and binary as binary; with ?flush=N it pings
                 the client after the Nth echo, and the client's pong (sent once it has read
                 everything before the ping) counts the connection in /control/flushed
  /fragments     sends one text message in three fragments, then echoes
  /binary        sends the bytes 0..255 as one binary message, then echoes
  /ping          pings the client every 0.1 s while echoing; after the third pong it sends the
                 text message "ponged 3"
  /close?code=N  closes at once with that code; with &id=NAME, /control/record?id=NAME then
                 gives the code of the client's answer (1006: none)
  /record?id=NAME  records every message and, once the connection has ended, the close code the
                 client sent (1006: it ended without a close); /control/record?id=NAME gives
                 "<message>|<message>... close=<code>", a message as its text (as "text:<length>"
                 above 32 characters) or as "binary:<length>"
  /deaf          accepts, then reads nothing more: a close from the client is never answered
  /hang          never answers the opening handshake
  /big?n=N       sends one text message of N bytes, then echoes
  /silent        accepts and never sends anything
  /control/flushed   (plain HTTP) the number of ?flush connections whose pong has come
  /control/record?id=NAME   (plain HTTP) what /record or /close saw of connection NAME so far
Runs until its standard input closes (lifetime.py).
"""
import argparse
import asyncio
import http
import ssl
import sys
import urllib.parse

import lifetime
import websockets

STATE = {"flushed": 0}
# NAME -> {"messages": [descriptions], "close": the client's close code once the connection ended}
RECORDS = {}


def describe(message):
    if isinstance(message, bytes):
        return "binary:%d" % len(message)
    return message if len(message) <= 32 else "text:%d" % len(message)


def record_text(name):
    record = RECORDS.get(name)
    if record is None:
        return ""
    text = "|".join(record["messages"])
    if record["close"] is not None:
        text += " close=%d" % record["close"]
    return text


async def process_request(path, headers):
    url = urllib.parse.urlsplit(path)
    body = None
    if url.path == "/hang":
        await asyncio.sleep(3600)
    if url.path == "/control/flushed":
        body = str(STATE["flushed"])
    elif url.path == "/control/record":
        body = record_text(dict(urllib.parse.parse_qsl(url.query)).get("id", ""))
    if body is None:
        return None
    body = body.encode()
    return http.HTTPStatus.OK, [("Content-Type", "text/plain"), ("Content-Length", str(len(body)))], body


async def handler(websocket, path):
    url = urllib.parse.urlsplit(path)
    query = dict(urllib.parse.parse_qsl(url.query))
    route = url.path
    try:
        if route == "/close":
            await websocket.close(code=int(query.get("code", "1000")), reason="bye")
            if "id" in query:
                RECORDS[query["id"]] = {"messages": [], "close": websocket.close_code}
            return
        if route == "/record":
            record = RECORDS.setdefault(query.get("id", ""), {"messages": [], "close": None})
            try:
                async for message in websocket:
                    record["messages"].append(describe(message))
            finally:
                await websocket.wait_closed()
                record["close"] = websocket.close_code
            return
        if route == "/deaf":
            websocket.transport.pause_reading()
            await asyncio.sleep(3600)
            return
        if route == "/fragments":
            await websocket.send(iter(["frag-one ", "frag-two ", "frag-three"]))
        elif route == "/binary":
            await websocket.send(bytes(range(256)))
        elif route == "/big":
            await websocket.send("b" * int(query.get("n", "1000")))
        elif route == "/silent":
            await asyncio.sleep(3600)
            return
        pinger = None
        if route == "/ping":

            async def ping_loop():
                try:
                    pongs = 0
                    while True:
                        await asyncio.sleep(0.1)
                        await (await websocket.ping())
                        pongs += 1
                        if pongs == 3:
                            await websocket.send("ponged 3")
                except websockets.exceptions.ConnectionClosed:
                    pass

            pinger = asyncio.ensure_future(ping_loop())
        flush = int(query.get("flush", "0"))
        echoed = 0
        async for message in websocket:
            await websocket.send(message)
            echoed += 1
            if echoed == flush:
                await (await websocket.ping())
                STATE["flushed"] += 1
        if pinger:
            pinger.cancel()
    except websockets.exceptions.ConnectionClosed:
        pass


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    context = None
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
    server = await websockets.serve(handler, "127.0.0.1", 0, ssl=context, max_size=64 * 1024 * 1024,
                                    ping_interval=None, process_request=process_request)
    port = server.sockets[0].getsockname()[1]
    lifetime.end_with_input()
    print("PORT %d" % port, flush=True)
    await asyncio.Future()


if __name__ == "__main__":
    asyncio.run(main())
