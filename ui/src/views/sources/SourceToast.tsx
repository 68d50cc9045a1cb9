import { Palette } from '../../theme/palette';
import type { Toast } from './useToast';

// The live region stays in place so that each new message is announced; the
// toast inside it comes and goes.
export function SourceToast({ toast }: { toast: Toast | null }) {
  return (
    <div
      role="status"
      data-toast
      style={{ position: 'fixed', left: 0, right: 0, bottom: 26, display: 'flex', justifyContent: 'center', zIndex: 100, pointerEvents: 'none' }}
    >
      {toast && (
        <div
          key={`${toast.tone}:${toast.msg}`}
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 10,
            maxWidth: 'calc(100% - 48px)',
            background: Palette.bg3,
            border: `1px solid ${toast.tone === 'err' ? Palette.roseBd : Palette.jadeBd}`,
            borderRadius: 11,
            padding: '11px 18px',
            boxShadow: '0 12px 40px rgba(0,0,0,0.5)',
            animation: 'fadeUp .25s ease both',
            pointerEvents: 'auto',
          }}
        >
          <span aria-hidden="true" style={{ color: toast.tone === 'err' ? Palette.rose : Palette.jade }}>
            {toast.tone === 'err' ? '✗' : '✓'}
          </span>
          <span style={{ fontSize: 12.5, color: Palette.ink1, overflowWrap: 'anywhere' }}>{toast.msg}</span>
        </div>
      )}
    </div>
  );
}
