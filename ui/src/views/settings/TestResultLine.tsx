import { Palette } from '../../theme/palette';
import { StatusDot } from '../../widgets/StatusDot';
import type { TestResult } from './useServiceAddressCheck';

// A live region that is always there, so a result's arrival is announced.
export function TestResultLine({ result }: { result: TestResult | null }) {
  const tone = result?.ok ? { bg: Palette.jadeDim, border: Palette.jadeBd, ink: Palette.jade } : { bg: Palette.roseDim, border: Palette.roseBd, ink: Palette.rose };
  return (
    <div role="status">
      {result && (
        <div
          data-tone={result.ok ? 'ok' : 'error'}
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 8,
            padding: '8px 12px',
            borderRadius: 8,
            background: tone.bg,
            border: `1px solid ${tone.border}`,
            color: tone.ink,
            fontFamily: Palette.mono,
            fontSize: 11.5,
            overflowWrap: 'anywhere',
          }}
        >
          <StatusDot color={tone.ink} />
          <span>{result.msg}</span>
        </div>
      )}
    </div>
  );
}
