import { useEffect, useLayoutEffect, useRef } from 'preact/hooks';
import type { CatalogSource } from '../../model';
import { Palette } from '../../theme/palette';
import { SecondaryButton } from '../../widgets/SecondaryButton';
import { SourceIcon } from '../../widgets/SourceIcon';
import { AuthStepRow } from './AuthStepRow';
import { useTexts } from '../../texts/texts';

interface SignInModalProps {
  source: CatalogSource;
  onCancel: () => void;
}

/**
 * Shown while a sign-in in the browser is awaited. Focus moves to Cancel on
 * opening and stays inside; Escape cancels. The view gives focus back to the
 * source's card when it closes.
 */
export function SignInModal({ source, onCancel }: SignInModalProps) {
  const T = useTexts();
  const dialogRef = useRef<HTMLDivElement>(null);
  const cancelRef = useRef(onCancel);
  useEffect(() => {
    cancelRef.current = onCancel;
  }, [onCancel]);

  // Before the dialog is painted: a key pressed as soon as it shows (Escape
  // at once) must already find the listener, and the focus inside.
  useLayoutEffect(() => {
    const focusCancel = () => dialogRef.current?.querySelector('button')?.focus();
    focusCancel();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        cancelRef.current();
      } else if (event.key === 'Tab') {
        // Cancel is the dialog's one control.
        event.preventDefault();
        focusCancel();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  const titleId = 'signin-title';
  return (
    <div
      style={{
        position: 'fixed',
        inset: 0,
        background: 'rgba(7,9,15,0.86)',
        backdropFilter: 'blur(6px)',
        WebkitBackdropFilter: 'blur(6px)',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        zIndex: 90,
        animation: 'fadeIn .2s ease both',
        overflowY: 'auto',
      }}
    >
      <div
        ref={dialogRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        style={{
          width: 380,
          maxWidth: 'calc(100% - 32px)',
          background: Palette.bg2,
          border: `1px solid ${Palette.lineL}`,
          borderRadius: 16,
          padding: '28px 26px',
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          gap: 14,
          textAlign: 'center',
          boxShadow: '0 30px 90px rgba(0,0,0,0.6)',
          margin: 'auto',
        }}
      >
        <SourceIcon id={source.id} size={34} color={Palette[source.color]} />
        <h2 id={titleId} style={{ fontSize: 18, fontWeight: 700, color: Palette.ink0, fontFamily: Palette.disp }}>
          Authorizing {source.label}
        </h2>
        <p style={{ fontSize: 13, color: Palette.ink2, lineHeight: 1.65 }}>
          {T.t('sources.signIn.title')}
          <br />
          {T.t('sources.signIn.note')}
        </p>
        <ol style={{ listStyle: 'none', width: '100%', textAlign: 'left', background: Palette.bg3, borderRadius: 11, padding: '12px 16px' }}>
          <AuthStepRow done text={T.t('sources.signIn.opened')} />
          <AuthStepRow active text={T.t('sources.signIn.waiting')} />
          {/* The service, not this program, keeps the source's credentials. */}
          <AuthStepRow text={T.t('sources.signIn.credentials')} />
          <AuthStepRow text={T.t('sources.signIn.firstRead')} />
        </ol>
        <p style={{ fontSize: 10.5, color: Palette.ink3, fontFamily: Palette.mono }}>{T.t('sources.signIn.readOnly')}</p>
        <SecondaryButton onClick={onCancel} style={{ width: '100%', justifyContent: 'center' }}>
          {T.t('action.cancel')}
        </SecondaryButton>
      </div>
    </div>
  );
}
