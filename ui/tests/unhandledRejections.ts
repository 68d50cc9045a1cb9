// Keeps the promise rejections that nothing handled while a test ran. Vitest
// runs every environment, jsdom included, inside Node, whose process reports
// them; the document's own types know nothing of Node, hence the small shape.
interface RejectionReports {
  on(event: 'unhandledRejection', listener: (reason: unknown) => void): unknown;
  off(event: 'unhandledRejection', listener: (reason: unknown) => void): unknown;
}

const reports = (globalThis as unknown as { process: RejectionReports }).process;

export interface UnhandledRejections {
  /** The reasons so far, oldest first. */
  reasons: unknown[];
  stop(): void;
}

export function collectUnhandledRejections(): UnhandledRejections {
  const reasons: unknown[] = [];
  const keep = (reason: unknown) => reasons.push(reason);
  reports.on('unhandledRejection', keep);
  return { reasons, stop: () => reports.off('unhandledRejection', keep) };
}
