// Talks to a helper process that reads one JSON request a line on its
// standard input ({"id", "cmd", …}) and writes one JSON line for each answer
// ({"reply": id, "value"} or {"reply": id, "error"}) on its standard output.
// Any other line it writes (an event) goes to `onEvent`.
import { createInterface } from 'node:readline';
import { withTimeout } from './harness.mjs';

export function jsonLineRequests(child, { what, onEvent = () => {} }) {
  const pending = new Map();
  let next = 1;
  createInterface({ input: child.stdout }).on('line', (line) => {
    const message = JSON.parse(line);
    if (message.reply === undefined) return onEvent(message);
    const { resolve, reject } = pending.get(message.reply);
    pending.delete(message.reply);
    if ('error' in message) reject(new Error(message.error));
    else resolve(message.value);
  });
  return (cmd, args = {}) =>
    withTimeout(
      new Promise((resolve, reject) => {
        const id = next++;
        pending.set(id, { resolve, reject });
        child.stdin.write(JSON.stringify({ id, cmd, ...args }) + '\n');
      }),
      15000,
      `${what}'s answer to ${cmd}`,
    );
}
