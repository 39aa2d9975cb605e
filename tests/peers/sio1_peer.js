// Socket.IO 1.x peer of the net test tier (npm socket.io, pinned in package.json).
// Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. On the default
// namespace and on /chat: "echo" and "message" events come back as they went; "ask" comes back
// as "asked", an event that asks the client for an acknowledgement; "pings" comes back as "pings"
// with the number of pings the client's connection has sent so far; "kick" disconnects that
// socket. GET /control/ends gives one line per connection, in the order they began: the reason
// each of its sockets was given when it ended ("/=client namespace disconnect" when the client's
// disconnect packet came, "/=transport close" when the connection just ended), joined by "|",
// and, once the connection has ended, " close=" and the code of the client's Close frame (1006:
// it ended without one). --ping <ms> sets the ping interval the handshake announces; --tls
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

// Connection id -> {sockets: ["<namespace>=<reason>"], code: the client's close code, closed}
const ends = new Map();
function endsText() {
    const lines = [];
    for (const record of ends.values()) {
        let line = record.sockets.slice().sort().join('|');
        if (record.closed && record.code !== null) line += ' close=' + record.code;
        lines.push(line);
    }
    return lines.join('\n');
}

const handler = (req, res) => {
    if (req.url === '/control/ends') {
        res.writeHead(200, { 'Content-Type': 'text/plain' });
        res.end(endsText());
        return;
    }
    res.writeHead(404);
    res.end();
};
const server = tls ? require('https').createServer(tls, handler) : require('http').createServer(handler);
const io = require('socket.io')(server, { pingInterval: pingInterval, pingTimeout: pingInterval * 2 });

io.engine.on('connection', (conn) => {
    const record = { sockets: [], code: null, closed: false };
    ends.set(conn.id, record);
    // The WebSocket the connection moves to tells the code of the client's Close frame.
    const watch = (transport) => {
        if (transport.socket && transport.socket.on)
            transport.socket.on('close', (code) => { record.code = code; });
    };
    watch(conn.transport);
    conn.on('upgrade', watch);
    conn.on('close', () => { record.closed = true; });
});

function serve(socket) {
    socket.on('disconnect', (reason) => {
        const record = ends.get(socket.conn.id);
        if (record) record.sockets.push(socket.nsp.name + '=' + reason);
    });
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
