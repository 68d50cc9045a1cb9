import { Palette } from '../../theme/palette';
import { ServiceText } from '../../widgets/ServiceText';
import { LockGlyph } from './LockGlyph';
import { useTexts } from '../../texts/texts';

interface AccessScopeProps {
  level: string;
}

export function AccessScope({ level }: AccessScopeProps) {
  const T = useTexts();
  return (
    <div data-access-scope style={{ flex: '1 1 150px', minWidth: 0, borderLeft: `1px solid ${Palette.line}`, paddingLeft: 14 }}>
      <div style={{ fontFamily: Palette.mono, fontSize: 11, color: Palette.ink2 }}>{T.t('ask.accessScope')}</div>
      <div style={{ display: 'flex', alignItems: 'center', gap: 6, marginTop: 4, color: Palette.sky, fontSize: 12, fontWeight: 600, overflowWrap: 'anywhere' }}>
        <LockGlyph />
        <ServiceText text={level} />
      </div>
      <div style={{ fontSize: 9, color: Palette.ink3, marginTop: 4 }}>{T.t('ask.accessScopeNote')}</div>
    </div>
  );
}
