#!/usr/bin/python3
"""WebSocket peer of the net test tier (python3-websockets, run with /usr/bin/python3).

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. By path:
  /echo          echoes every message, text as text and binary as binary
  /fragments     sends one text message in three fragments, then echoes
  /binary        sends the bytes 0..255 as one binary message, then echoes
  /ping          pings the client every 0.1 s while echoing
  /close?code=N  closes at once with that code
  /big?n=N       sends one text message of N bytes, then echoes
  /silent        accepts and never sends anything
Stops by itself after --idle seconds without a connection or message.
"""
import argparse
import asyncio
import os
import ssl
import sys
import time
import urllib.parse

import websockets

LAST = [time.time()]


async def handler(websocket, path):
    LAST[0] = time.time()
    url = urllib.parse.urlsplit(path)
    query = dict(urllib.parse.parse_qsl(url.query))
    route = url.path
    try:
        if route == "/close":
            await websocket.close(code=int(query.get("code", "1000")), reason="bye")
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
                    while True:
                        await asyncio.sleep(0.1)
                        await websocket.ping()
                except websockets.exceptions.ConnectionClosed:
                    pass

            pinger = asyncio.ensure_future(ping_loop())
        async for message in websocket:
            LAST[0] = time.time()
            await websocket.send(message)
        if pinger:
            pinger.cancel()
    except websockets.exceptions.ConnectionClosed:
        pass


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--idle", type=float, default=60)
    args = parser.parse_args()
    context = None
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
    server = await websockets.serve(handler, "127.0.0.1", 0, ssl=context, max_size=64 * 1024 * 1024,
                                    ping_interval=None)
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)
    while time.time() - LAST[0] < args.idle:
        await asyncio.sleep(0.5)
    os._exit(0)


if __name__ == "__main__":
    asyncio.run(main())
