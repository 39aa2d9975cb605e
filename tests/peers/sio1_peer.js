// Socket.IO 1.x peer of the net test tier (npm socket.io, pinned in package.json).
// Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. On the default
// namespace and on /chat: "echo" and "message" events come back as they went; "ask" comes back
// as "asked", an event that asks the client for an acknowledgement; "pings" comes back as "pings"
// with the number of pings the client's connection has sent so far; "kick" disconnects that
// socket. --ping <ms> sets the ping interval the handshake announces; --tls
// <cert> <key> serves HTTPS. Runs until its standard input closes, as the python peers do
// (lifetime.py): the test that starts it holds the other end.
'use strict';
const fs = require('fs');

const args = process.argv.slice(2);
let pingInterval = 1000;
let tls = null;
for (let i = 0; i < args.length; i++) {
    if (args[i] === '--ping') pingInterval = Number(args[++i]);
    else if (args[i] === '--tls') tls = { cert: fs.readFileSync(args[++i]), key: fs.readFileSync(args[++i]) };
}

const handler = (req, res) => { res.writeHead(404); res.end(); };
const server = tls ? require('https').createServer(tls, handler) : require('http').createServer(handler);
const io = require('socket.io')(server, { pingInterval: pingInterval, pingTimeout: pingInterval * 2 });

function serve(socket) {
    socket.on('echo', (data) => { socket.emit('echo', data); });
    socket.on('message', (data) => { socket.emit('message', data); });
    socket.on('ask', (data) => { socket.emit('asked', data, () => {}); });
    socket.on('kick', () => { socket.disconnect(); });
    let pings = 0;
    socket.conn.on('packet', (packet) => { if (packet.type === 'ping') ++pings; });
    socket.on('pings', () => { socket.emit('pings', String(pings)); });
}
io.on('connection', serve);
io.of('/chat').on('connection', serve);

server.listen(0, '127.0.0.1', () => {
    process.stdout.write('PORT ' + server.address().port + '\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.on('error', () => process.exit(0));
process.stdin.resume();
