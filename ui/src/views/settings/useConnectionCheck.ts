import { useEffect, useRef, useState } from 'preact/hooks';
import { checkConnection, type ConnectionCheckTarget, type ConnectionStep } from '../../host/door';

export interface ConnectionCheckRun {
  /** Whether the saved address was checked. */
  saved: boolean;
  checkedAt: Date;
  steps: ConnectionStep[];
}

export interface ConnectionCheck {
  checking: boolean;
  /** The last check that finished, or null. */
  run: ConnectionCheckRun | null;
  /** Why the host could not run the check, or null. */
  failure: string | null;
  check: (target: ConnectionCheckTarget) => Promise<void>;
}

/**
 * "Check connection": the host's step-by-step check. Only the latest press
 * counts: an older check that ends later is dropped, and nothing arrives
 * once the view has gone.
 */
export function useConnectionCheck(): ConnectionCheck {
  const [checking, setChecking] = useState(false);
  const [run, setRun] = useState<ConnectionCheckRun | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const latestRef = useRef(0);

  useEffect(
    () => () => {
      latestRef.current = -1;
    },
    [],
  );

  const check = async (target: ConnectionCheckTarget) => {
    const attempt = ++latestRef.current;
    setChecking(true);
    setRun(null);
    setFailure(null);
    const answer = await checkConnection(target);
    if (attempt !== latestRef.current) return;
    setChecking(false);
    if (answer.ok) setRun({ saved: 'saved' in target, checkedAt: new Date(), steps: answer.value });
    else setFailure(answer.error);
  };

  return { checking, run, failure, check };
}
