// The notes of a Standard MIDI File for the piano roll: start and end in seconds (through
// the file's tempo changes), key and channel. A note on is closed by the first note off
// (or note on of velocity 0) of its key and channel after it.
export function parseMidi(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  const text = (n) => String.fromCharCode(...bytes.subarray(at, at + n));
  if (bytes.length < 14 || text(4) !== 'MThd') return { notes: [], duration: 0 };
  const division = view.getUint16(12);
  const tracks = view.getUint16(10);
  at = 8 + view.getUint32(4);
  const events = [];  // [tick, kind, a, b, c]: kind 0 tempo, 1 on, 2 off
  for (let t = 0; t < tracks && at + 8 <= bytes.length; t++) {
    if (text(4) !== 'MTrk') break;
    const end = Math.min(bytes.length, at + 8 + view.getUint32(at + 4));
    at += 8;
    let tick = 0;
    let running = 0;
    const number = () => {
      let value = 0;
      for (;;) {
        const b = bytes[at++];
        value = value * 128 + (b & 0x7f);
        if (!(b & 0x80) || at >= end) return value;
      }
    };
    while (at < end) {
      tick += number();
      let status = bytes[at];
      if (status & 0x80) at++; else status = running;
      if (status === 0xff) {
        const type = bytes[at++];
        const length = number();
        if (type === 0x51 && length === 3) {
          events.push([tick, 0, (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2]]);
        }
        at += length;
      } else if (status === 0xf0 || status === 0xf7) {
        at += number();
      } else {
        running = status;
        const kind = status & 0xf0;
        const a = bytes[at++];
        const b = kind === 0xc0 || kind === 0xd0 ? 0 : bytes[at++];
        if (kind === 0x90 && b > 0) events.push([tick, 1, status & 15, a]);
        else if (kind === 0x80 || kind === 0x90) events.push([tick, 2, status & 15, a]);
      }
    }
    at = end;
  }
  events.sort((x, y) => x[0] - y[0] || x[1] - y[1]);
  let tempo = 500000;
  let lastTick = 0;
  let seconds = 0;
  const open = new Map();
  const notes = [];
  for (const [tick, kind, a, b] of events) {
    seconds += ((tick - lastTick) * tempo) / (division * 1e6);
    lastTick = tick;
    if (kind === 0) {
      tempo = a;
    } else if (kind === 1) {
      const key = a * 128 + b;
      if (!open.has(key)) open.set(key, []);
      open.get(key).push(notes.length);
      notes.push({ start: seconds, end: seconds, key: b, channel: a });
    } else {
      const waiting = open.get(a * 128 + b);
      if (waiting && waiting.length) notes[waiting.shift()].end = seconds;
    }
  }
  return { notes, duration: seconds };
}
