// Injected by the host into the top frame before any page script runs.
// Defines window.__QUORIX_IPC__: invoke(name, args) returns a promise of the
// command's result, or rejects with its error text; registerListener and
// unregisterListener keep the page's event handlers, which the host calls
// through __deliver. The key proves to the host that a call comes from this
// frame's bridge.
(() => {
  const key = '@KEY@';
  const channel = window.webkit.messageHandlers.quorixIpc;
  const post = channel.postMessage.bind(channel);
  const handlers = new Map();
  let nextHandler = 1;

  function invoke(name, args) {
    let message;
    try {
      message = key + ':' + JSON.stringify({ cmd: name, args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return post(message).then((text) => {
      const reply = JSON.parse(text);
      if (reply.ok) return reply.value;
      throw reply.error;
    });
  }

  function registerListener(handler) {
    const id = nextHandler++;
    handlers.set(id, handler);
    return id;
  }

  function unregisterListener(id) {
    handlers.delete(id);
  }

  function deliver(text) {
    const { event, payload, handlers: ids } = JSON.parse(text);
    for (const id of ids) {
      const handler = handlers.get(id);
      if (!handler) continue;
      try {
        handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }

  Object.defineProperty(window, '__QUORIX_IPC__', {
    value: Object.freeze({ invoke, registerListener, unregisterListener, __deliver: deliver }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
