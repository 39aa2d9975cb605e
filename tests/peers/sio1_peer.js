// Socket.IO 1.x peer of the net test tier (npm socket.io, pinned in package.json).
// Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. On the default
// namespace and on /chat: "echo" and "message" events come back as they went; "ask" comes back
// as "asked", an event that asks the client for an acknowledgement; "kick" disconnects that
// socket. --ping <ms> sets the ping interval the handshake announces; --tls
// <cert> <key> serves HTTPS. Stops by itself after --idle seconds without traffic.
'use strict';
const fs = require('fs');

const args = process.argv.slice(2);
let pingInterval = 1000;
let idle = 60;
let tls = null;
for (let i = 0; i < args.length; i++) {
    if (args[i] === '--ping') pingInterval = Number(args[++i]);
    else if (args[i] === '--idle') idle = Number(args[++i]);
    else if (args[i] === '--tls') tls = { cert: fs.readFileSync(args[++i]), key: fs.readFileSync(args[++i]) };
}

let last = Date.now();
const touch = () => { last = Date.now(); };
const handler = (req, res) => { touch(); res.writeHead(404); res.end(); };
const server = tls ? require('https').createServer(tls, handler) : require('http').createServer(handler);
const io = require('socket.io')(server, { pingInterval: pingInterval, pingTimeout: pingInterval * 2 });

function serve(socket) {
    touch();
    socket.on('echo', (data) => { touch(); socket.emit('echo', data); });
    socket.on('message', (data) => { touch(); socket.emit('message', data); });
    socket.on('ask', (data) => { touch(); socket.emit('asked', data, () => touch()); });
    socket.on('kick', () => { touch(); socket.disconnect(); });
    socket.conn.on('packet', touch);
}
io.on('connection', serve);
io.of('/chat').on('connection', serve);

server.listen(0, '127.0.0.1', () => {
    process.stdout.write('PORT ' + server.address().port + '\n');
});
setInterval(() => { if (Date.now() - last > idle * 1000) process.exit(0); }, 500);
