import { useLayoutEffect, useState } from 'preact/hooks';
import { failureReasonOf } from '../services/failureReason';
import { getHealth } from '../services/memoryService';
import type { ConfigObject, HealthState } from '../model';
import type { Texts } from '../texts/texts';

export const ProbeIntervalMs = 30_000;
export const ProbeTimeoutMs = 5_000;

export const InitialHealth: HealthState = { status: 'checking', latency: null };

/**
 * Probes the memory service at once and every 30 s. Nothing is probed before
 * the configuration is stored, and every replacement of it starts the
 * schedule again, since the address may have changed with it; so does a
 * change of language, so the reason is given in the new one.
 */
export function useHealthProbe(apiBase: string, config: ConfigObject | null, texts: Texts): HealthState {
  const [health, setHealth] = useState<HealthState>(InitialHealth);

  // Before paint: the first ask need not wait for the frame that shows the stored record.
  useLayoutEffect(() => {
    if (config === null) return;
    // A probe still out when its schedule is replaced asked the old address:
    // its answer would misreport the current one.
    let current = true;
    const probe = async () => {
      const result = await getHealth(apiBase, { timeoutMs: ProbeTimeoutMs });
      if (!current) return;
      setHealth(
        result.kind === 'ok' ? { status: 'ok', latency: result.value.latencyMs } : { status: 'offline', latency: null, reason: failureReasonOf(result, texts) },
      );
    };
    void probe();
    const timer = setInterval(() => void probe(), ProbeIntervalMs);
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [apiBase, config, texts]);

  return health;
}
